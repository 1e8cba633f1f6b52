#version 440
// A textured quad whose corners land on whole device pixels when it is only moved (the material
// then says so): the image's pixels map one to one onto the window's, as the software renderer
// copies them, instead of being filtered across a half pixel.
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 texCoord;

layout(std140, binding = 0) uniform buf {
    mat4 modelView;
    mat4 projection;
    float dpr;
    float opacity;
    float snap;
} ubuf;

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    texCoord = qt_VertexTexCoord;
    vec4 p = ubuf.modelView * qt_VertexPosition;
    p.xy = mix(p.xy, floor(p.xy * ubuf.dpr + 0.5) / ubuf.dpr, ubuf.snap);
    gl_Position = ubuf.projection * p;
}
