#version 120
// God mode: the sprite's shading re-coloured by a hue that sweeps down the
// body and cycles over time; alpha is kept.
uniform sampler2D texture;
uniform float u_time;
uniform vec4 u_color;

vec3 hueToRgb(float hue)
{
    vec3 k = abs(fract(vec3(hue) + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0;
    return clamp(k, 0.0, 1.0);
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 base = texture2D(texture, uv) * gl_Color;
    float light = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    vec3 tint = hueToRgb(fract(u_time * 0.6 + uv.y * 0.8));
    vec3 coloured = mix(base.rgb, tint * (0.35 + 0.85 * light), 0.7);
    gl_FragColor = vec4(coloured * u_color.rgb, base.a * u_color.a);
}
